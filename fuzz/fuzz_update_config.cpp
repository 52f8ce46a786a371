// The update description from the update server (config.xml), as the updater reads it:
// bounds and encoding first, then the reader, in both forms of the query.

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <tinyxml.h>

#include "CommandLine.h"
#include "FuzzSupport.h"
#include "UpdateConfig.h"
#include "XmlDepthForms.h"
#include "XmlGuard.h"

namespace {

// The updater's log goes into a Documents folder of a home of its own.
void ensureHome()
{
    static QTemporaryDir home;
    static bool set = false;
    if (!set) {
        qputenv("HOME", home.path().toLocal8Bit());
        QDir().mkpath(home.path() + "/Documents");
        set = true;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureHome();
    fuzz::ensureApplication();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string utf8, reason;
    if (renova::XmlGuard::admit(text, utf8, reason)) {
        // A tree TinyXML builds deeper than the guard counted is a finding.
        TiXmlDocument document;
        document.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (xmlforms::tinyElementDepth<TiXmlNode>(&document) > renova::XmlGuard::depth(utf8, renova::XmlGuard::kMaxDepth))
            std::abort();
    }
    renova::UpdateSettings settings;
    settings.appId = size % 2 ? 5 : 7;
    settings.version = L"1.0.0.18";
    settings.serverUrl = L"http://127.0.0.1/autoUpdate";
    if (size % 3 == 0)
        settings.saveDir = L"/tmp/renova-fuzz";
    renova::UpdateConfig config;
    if (renova::readConfigXml(text, settings, config))
        renova::compareFileVersion(settings.version, config.productVersion);
    return 0;
}
