// Update: installs the packages of the update chain over the program folder, then starts the main
// program again on the cashier's command.
#include "UpdateProgram.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initUpdateResources();
    return updater::UpdateProgram::run(app);
}
