// Generates one definition's scripts and exits: the process that tst_CopiarKill kills while it
// writes. Usage: copiar_child NAME (data root from TARVEX_HOME).

#include "script/Copiar.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Copiar(QString::fromLocal8Bit(argv[1]));
    return 0;
}
