// The help of tarvex-cmd.
#include "run/CommandLineHelp.h"

namespace CommandLineHelp {

// This is a single line ending in a newline. It lists the options without --aviso and without the
// sub-options of --restaurar, which appear only in text().
QString usage() {
    return QStringLiteral("Uso: tarvex-cmd [--programada] SCRIPT | --lista | --ejecutar NOMBRE | "
                          "--pendientes | --reparar-tareas | --copias NOMBRE | --restaurar NOMBRE "
                          "| --help\n");
}

// Each entry puts the option in a fixed-width column, and continuation lines are indented to the
// column of the descriptions. The entries say that --ejecutar ends with 0 or 1, that cron runs
// --pendientes at start-up and every 15 minutes, and that --restaurar takes the most recent copy
// when none is named.
QString text() {
    return QStringLiteral(
        "tarvex-cmd: las copias de tarvex sin ventana.\n"
        "\n"
        "  tarvex-cmd SCRIPT                ejecuta un guion de órdenes (.cmd) sin anotarlo en el "
        "registro\n"
        "  tarvex-cmd --programada SCRIPT   ejecuta el guion de una definición como lo hace cron, "
        "anotándolo\n"
        "                                   en su registro\n"
        "  tarvex-cmd --lista               una línea por definición: nombre, destino, última "
        "ejecución,\n"
        "                                   estado y, si pide atención, el motivo (separados por "
        "tabuladores)\n"
        "  tarvex-cmd --ejecutar NOMBRE     hace ahora la copia de la definición, como \"BackUp\"; "
        "termina\n"
        "                                   con 0 si fue correcta y con 1 si falló\n"
        "  tarvex-cmd --pendientes          hace una vez cada copia programada que no se hizo "
        "(el equipo\n"
        "                                   estaba apagado); cron lo ejecuta al encender y cada "
        "15 minutos\n"
        "  tarvex-cmd --reparar-tareas      vuelve a registrar en cron las tareas programadas de "
        "todas\n"
        "                                   las definiciones\n"
        "  tarvex-cmd --copias NOMBRE       las copias hechas de una definición\n"
        "  tarvex-cmd --restaurar NOMBRE [--copia FECHA|NOMBRE] [--destino CARPETA]\n"
        "             [--solo-faltantes] [--reemplazar] [RUTA...]\n"
        "                                   restaura una copia (la más reciente, si no se dice "
        "cuál)\n"
        "  tarvex-cmd --aviso TITULO TEXTO  muestra un aviso en el escritorio y, si se pulsa, abre "
        "tarvex\n"
        "                                   (la usan las copias programadas que fallan)\n"
        "  tarvex-cmd --help                esta ayuda\n");
}

} // namespace CommandLineHelp
