// tblbuild build [--no-check] in.json out.tbl | tblbuild dump in.tbl out.json

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include "EngineRoot.h"
#include "Model.h"
#include "ModelCheck.h"
#include "ModelJson.h"
#include "Storage.h"
#include "TBXException.h"

using namespace tblengine;

namespace {

// Exit code 2 marks a wrong command line, as opposed to 1 for a build or dump that failed.
int usage()
{
    QTextStream(stderr) << "usage: tblbuild build [--no-check] <in.json> <out.tbl>\n"
                           "       tblbuild dump <in.tbl> <out.json>\n";
    return 2;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TBLException(QStringLiteral("Cannot read file [%1]: %2").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace

// Building goes from JSON through a model to a table file, dumping the other way. Errors raised on
// either path end in the handlers below, which print one line and return 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Round-trip fixtures hold arbitrary texts in formula slots; shipped files never skip the check.
    const bool check = !(args.size() == 5 && args.at(1) == "build" && args.at(2) == "--no-check");
    // With the flag gone both commands have the same four arguments: program, command, input,
    // output.
    if (!check)
        args.removeAt(2);
    if (args.size() != 4 || (args.at(1) != "build" && args.at(1) != "dump"))
        return usage();
    try {
        ITBLEngineRoot* rootFace = EngineRoot::create();
        // Releases on every way out of the block. The model's guard is declared later, so the
        // model is released before the root.
        struct Rel { IUnknown* u; ~Rel() { u->Release(); } } rootRel{rootFace};
        if (args.at(1) == "build") {
            QJsonParseError err;
            const QJsonDocument doc = QJsonDocument::fromJson(readAll(args.at(2)), &err);
            if (err.error != QJsonParseError::NoError || !doc.isObject())
                throw TBLException(QStringLiteral("File [%1] is no JSON object: %2").arg(args.at(2), err.errorString()));
            // The kind is needed at creation, before the rest of the description is read; a
            // missing entry gives 0.
            ITBLModel* face = rootFace->createModel(doc.object().value("modelKind").toInt(), nullptr);
            Rel modelRel{face};
            auto* model = static_cast<Model*>(face);
            modelFromJson(model, doc.object());
            // Runs before saving, so a model that is refused writes no output file.
            if (check)
                checkModelFormulas(model);
            model->saveToFile(args.at(3), 1, 1);
        } else {
            ITBLModel* face = rootFace->createModel(0, nullptr);
            Rel modelRel{face};
            auto* model = static_cast<Model*>(face);
            int kind = 0;
            if (loadModelFile(model, args.at(2), &kind) != 0)
                throw TBLException(QStringLiteral("File [%1] does not exist").arg(args.at(2)));
            // The model was created with kind 0 because the real one is known only after the file
            // is loaded.
            model->setKind(kind);
            // The full text is ready before the output is touched, so a failing conversion writes
            // nothing.
            const QByteArray json = QJsonDocument(modelToJson(model)).toJson(QJsonDocument::Indented);
            writeFileAtomically(args.at(3), json);
        }
    } catch (const TBXException& e) {
        QTextStream(stderr) << "tblbuild: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "tblbuild: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
