// reportcheck [--save OUT] TEMPLATE.lvt...: loads each report template through the
// template model and saves it again with the model's own writer; fails when the
// model refuses a file or when what it writes differs from the file. The DOM
// writes the attributes of a tag in the order of its hash, so that order is the
// one difference allowed; names, values, elements, text and indentation must match.
// With --save the model's form of the one template is written to OUT.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

#include "LVTMetaData.h"
#include "TBXException.h"

namespace {

// One line per token, each tag's attributes sorted by name; empty on a parse error.
QStringList canonicalLines(const QByteArray& bytes, QString* error)
{
    QStringList lines;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            lines << QStringLiteral("<?xml %1 %2?>").arg(reader.documentVersion().toString(),
                                                        reader.documentEncoding().toString().toLower());
            break;
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes << a.qualifiedName().toString() + QStringLiteral("=\"") + a.value().toString() + QLatin1Char('"');
            std::sort(attributes.begin(), attributes.end());
            lines << QLatin1Char('<') + reader.qualifiedName().toString() + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
            break;
        }
        case QXmlStreamReader::EndElement:
            lines << QStringLiteral("</") + reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::Characters:
            lines << QStringLiteral("text ") + reader.text().toString().toUtf8().toPercentEncoding(" ");
            break;
        case QXmlStreamReader::Comment:
            lines << QStringLiteral("comment ") + reader.text().toString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return {};
    }
    return lines;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The model's form of the template, or a reason in error.
QByteArray modelForm(const QString& path, const QString& out, QString* error)
{
    CLVTMetaData* meta = new CLVTMetaData(0);
    meta->AddRef();
    QByteArray written;
    try {
        meta->loadFromFile(path);
        meta->saveToFile(out);
        written = readAll(out);
    } catch (const TBXException& e) {
        *error = QStringLiteral("refused: ") + e.message();
    }
    meta->Release();
    return written;
}

// Empty when the file comes back as it is, else what differs first.
QString check(const QString& path, const QString& out)
{
    const QByteArray original = readAll(path);
    if (original.isEmpty())
        return QStringLiteral("cannot read the file");
    QString error;
    const QByteArray saved = modelForm(path, out, &error);
    if (!error.isEmpty())
        return error;
    const QStringList before = canonicalLines(original, &error);
    if (!error.isEmpty())
        return QStringLiteral("not XML: ") + error;
    const QStringList after = canonicalLines(saved, &error);
    if (!error.isEmpty())
        return QStringLiteral("the model wrote no XML: ") + error;
    const int n = std::min(before.size(), after.size());
    for (int i = 0; i < n; ++i) {
        if (before.at(i) != after.at(i))
            return QStringLiteral("changed by the model:\n  file:  %1\n  model: %2").arg(before.at(i), after.at(i));
    }
    if (before.size() != after.size())
        return QStringLiteral("changed by the model: %1 tokens in the file, %2 in the model's form")
            .arg(before.size())
            .arg(after.size());
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString saveTo;
    if (args.size() >= 2 && args.first() == QLatin1String("--save")) {
        saveTo = args.at(1);
        args = args.mid(2);
    }
    QTextStream err(stderr);
    if (args.isEmpty() || (!saveTo.isEmpty() && args.size() != 1)) {
        err << "usage: reportcheck [--save OUT] TEMPLATE.lvt...\n";
        return 2;
    }
    if (!saveTo.isEmpty()) {
        QString error;
        modelForm(args.first(), saveTo, &error);
        if (!error.isEmpty()) {
            err << args.first() << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    QTemporaryDir dir;
    int failures = 0;
    for (const QString& path : args) {
        const QString problem = check(path, dir.filePath(QStringLiteral("saved.lvt")));
        if (!problem.isEmpty()) {
            err << path << ": " << problem << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
