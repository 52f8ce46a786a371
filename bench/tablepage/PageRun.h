#ifndef BENCH_TABLEPAGE_PAGERUN_H
#define BENCH_TABLEPAGE_PAGERUN_H

#include <QString>
#include <QStringList>

// One child run of the benchmark: a saved project opened in the program's main
// window, offscreen, and the named figures measured on its table page through the
// widgets a user touches. Prints, one line each and flushed:
//   begin FIG | start FIG (a timed command begins) | value FIG KEY MS |
//   info TEXT | fail FIG TEXT | end FIG
// Figures: firstedit, switch, edit (with undo and size), paste1k, delete1k,
// paste10k, open (the open through the window against the engine's load, with the
// first edit after each), memory (peak RSS with the project shown).
// The window's home (settings, documents, the open's backup) goes under homeRoot,
// the temporary folder when it is empty.
int runPage(const QString& file, const QStringList& figures, int rounds, const QString& homeRoot);

#endif
