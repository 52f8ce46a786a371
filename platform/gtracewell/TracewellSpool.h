#ifndef GTRACEWELL_TRACEWELLSPOOL_H
#define GTRACEWELL_TRACEWELLSPOOL_H

// The service's spool folder: appends lines and hands out identifiers under
// the spool lock, and lets a shipper take the spool (the protocol is described
// in ITracewellService.h).

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TracewellSpool
{
public:
    // The folder of the user's data folder that the environment names now.
    TracewellSpool();
    explicit TracewellSpool(const QString& folder);
    ~TracewellSpool();

    static QString defaultFolder();
    QString folder() const;
    QString spoolPath() const;

    // What the lines of records leave free on the disk, for those that tell of a
    // registration or of lost records: a loss can still be told once the disk is full.
    static constexpr qint64 reserveBytes = 8192;

    // Appends the line and a line feed in one write; on a short write nothing stays.
    // Only a line from the reserve may take the last reserveBytes of the disk.
    bool append(const std::string& line, bool fromReserve = false);
    // Appends the lines under one hold of the lock, in one write: all of them or none.
    bool appendLines(const std::vector<std::string>& lines);
    // Takes the next identifier from the counter and appends the line made for it,
    // both under one hold of the lock; the line may take the reserve.
    bool appendWithNewId(const std::function<std::string(long)>& makeLine, long* id);
    // Renames the spool to the target under the lock; false when there is none.
    bool takeSpool(const QString& target);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The text as a JSON string with its quotes; UTF-8 bytes pass as they are.
void appendJsonString(std::string& out, const std::string& text);

#endif
