// tarvex-cmd --pendientes.
#include "cli/CatchUpVerb.h"

#include "run/CatchUp.h"

namespace CatchUpVerb {

Verb verb() {
    return {QStringLiteral("--pendientes"),
            QStringLiteral("hace una vez cada copia programada que no se hizo (el equipo\n"
                           "estaba apagado); cron lo ejecuta al encender y cada 15 minutos"),
            QStringLiteral("--pendientes"),
            [](const QStringList& args) {
                // Matched through Verb::isCall with no further arguments; CatchUp::run's return
                // becomes the exit status.
                return Verb::isCall(args, QLatin1String("--pendientes"), 0);
            },
            [](const QStringList&) { return CatchUp::run(); }};
}

} // namespace CatchUpVerb
