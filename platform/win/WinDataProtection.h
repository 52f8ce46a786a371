#ifndef PLATFORM_WIN_WINDATAPROTECTION_H
#define PLATFORM_WIN_WINDATAPROTECTION_H

#include <QString>

// Texts protected for the current user: AES-256-GCM under a random per-user key
// kept in a file only the user may read, in the user's configuration folder.
namespace win {

// The protected form: a marker prefix and the sealed text in base64. Empty stays empty.
QString protectText(const QString& text);
// The plain text of a protected form; a text without the marker (stored in clear
// by an earlier version) comes back unchanged; a form that does not open gives empty.
QString unprotectText(const QString& text);
bool isProtectedText(const QString& text);

}

#endif
