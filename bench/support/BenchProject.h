#ifndef BENCH_SUPPORT_BENCHPROJECT_H
#define BENCH_SUPPORT_BENCHPROJECT_H

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"

class STKTCProject;

// What the project benchmarks set up alike: program and documents folders of
// their own, the fixture tables built there, and a project under a recording
// main window.
class BenchProject
{
public:
    // Before the application object: offscreen, with the engine library built here.
    static void prepareEnvironment();

    BenchProject();
    ~BenchProject();

    QString programFolder() const { return m_program.path(); }
    // Builds programFolder()/fileName from the model's JSON with the table builder.
    bool buildTable(const QJsonObject& model, const QString& fileName) const;
    // Copies files of a content folder into the program folder, keeping their sub-folders.
    bool copyContent(const QString& folder, const QStringList& files) const;
    // Copies what the input table needs from the content folder: the databases and
    // the detail grid settings.
    bool copyInputContent(const QString& folder) const;
    // Removes both folders now, for a run that ends without unwinding.
    void removeFolders();

    STKTCRecordingMainForm& mainForm() { return m_form; }
    // The project of this set-up, made on first use.
    STKTCProject& project();

private:
    QTemporaryDir m_program;
    QTemporaryDir m_documents;
    STKTCRecordingMainForm m_form;
    std::unique_ptr<STKTCProject> m_project;
};

// A benchmark has no one to answer: a warning or a question ends the run.
class BenchPrompt : public STKTCPrompt
{
public:
    explicit BenchPrompt(const char* program) : m_program(program) {}
    void warning(QWidget*, const QString&, const QString& text) override;
    Answer question(QWidget*, const QString&, const QString& text, const QStringList&) override;

private:
    const char* m_program;
};

// The process's peak resident set in KiB, from /proc/self/status.
long peakRssKb();

// Milliseconds of one run of f.
template <class F>
double elapsedMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The fastest of runs runs, in milliseconds.
template <class F>
double bestMs(F&& f, int runs)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, elapsedMs(f));
    return best;
}

// The median of runs runs, in milliseconds.
template <class F>
double medianOfRunsMs(F&& f, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(elapsedMs(f));
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

#endif
