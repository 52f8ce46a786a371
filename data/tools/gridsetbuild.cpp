// gridsetbuild in.xml out.tbf: reads a grid setting's XML form through the
// grid-settings library and writes it back with the library's writer, so a
// shipped file holds only what the reader takes.

#include <QCoreApplication>
#include <QTextStream>

#include "TBXException.h"
#include "TBXGridSetting.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: gridsetbuild <in.xml> <out.tbf>\n";
        return 2;
    }
    try {
        TBXGridSetting setting;
        setting.createSubObjects();
        setting.loadFromFile(args.at(1));
        setting.saveToFile(args.at(2));
    } catch (const TBXException& e) {
        QTextStream(stderr) << "gridsetbuild: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
