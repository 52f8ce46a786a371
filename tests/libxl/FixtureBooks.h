#ifndef TESTS_LIBXL_FIXTUREBOOKS_H
#define TESTS_LIBXL_FIXTUREBOOKS_H

#include <QString>

// The books the checkers read: written with the workbook layer into a folder.
namespace fixture {

// A PNG of 120 x 60 and a JPEG of 80 x 40 pixels in the folder.
QString pngPicture(const QString& folder);
QString jpegPicture(const QString& folder);

// Four sheets: "数据" (values), "Formats", "打印设置" (page set-up, merges,
// sizes, breaks and, unless left out, two pictures) and one left unnamed.
bool writeMainBook(const QString& path, const QString& folder, bool pictures);
// 70,000 distinct texts, a third of them Chinese.
bool writeStringsBook(const QString& path);
// Fills in 60 distinct colours, one a row, and a white one last.
bool writePaletteBook(const QString& path);
// Loads the book, adds the sheet "追加" with a few cells (and a picture
// when asked) and saves it at out. Answers the error message, empty on success.
QString appendSheet(const QString& in, const QString& out, const QString& picture);

// Writes every book the checkers read into the folder.
bool writeAll(const QString& folder);

} // namespace fixture

#endif
