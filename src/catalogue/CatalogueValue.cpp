#include "catalogue/CatalogueValue.h"

#include "util/Ansi.h"

namespace {

QChar firstUnencodable(const QString& value) {
    for (const QChar c : value)
        if (c.isSurrogate() || !Ansi::canEncode(QString(c)))
            return c;
    return {};
}

// "-x_BCK.RAR" on the RAR line, like any word after the command, would be taken for a switch.
bool startsLikeAnOption(const QString& word) {
    return word.trimmed().startsWith(QLatin1Char('-'));
}

} // namespace

QString CatalogueValue::problem(const QString& value) {
    if (value.contains(QLatin1Char('"')))
        return QStringLiteral("El texto «%1» contiene comillas dobles (\"), que no se pueden "
                              "guardar en la definición.")
            .arg(value);
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return QStringLiteral("El texto «%1» contiene un salto de línea, que no se puede "
                              "guardar en la definición.")
            .arg(value.simplified());
    if (!Ansi::canEncode(value)) {
        const QChar c = firstUnencodable(value);
        const QString shown = c.isNull() || c.isSurrogate() ? QStringLiteral("?") : QString(c);
        return QStringLiteral("El texto «%1» contiene el carácter «%2», que no se puede guardar "
                              "en la definición.")
            .arg(value, shown);
    }
    return {};
}

QString CatalogueValue::nameProblem(const QString& nombre) {
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("Debe ingresar el nombre de la definición.");
    if (nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return QStringLiteral("El nombre «%1» no es válido para una definición.").arg(nombre);
    if (startsLikeAnOption(nombre))
        return QStringLiteral("El nombre «%1» no es válido: no puede empezar por «-», que las "
                              "órdenes tomarían por una opción.")
            .arg(nombre);
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|&^%");
    for (const QChar c : nombre) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            return QStringLiteral("El nombre «%1» no es válido: no puede contener los caracteres "
                                  "\\ / : * ? \" < > | & ^ % ni caracteres de control.")
                .arg(nombre);
    }
    return problem(nombre);
}

QString CatalogueValue::newNameProblem(const QString& nombre) {
    const QString problem = nameProblem(nombre);
    if (!problem.isEmpty() || nombre == nombre.trimmed())
        return problem;
    return QStringLiteral("El nombre «%1» no puede empezar ni terminar con espacios.").arg(nombre);
}

QString CatalogueValue::archiveNameProblem(const QString& zipName) {
    if (startsLikeAnOption(zipName))
        return QStringLiteral("El nombre de archivo «%1» no es válido: no puede empezar por «-», "
                              "que las órdenes tomarían por una opción.")
            .arg(zipName);
    return {};
}
