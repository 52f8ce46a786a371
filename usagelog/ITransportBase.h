#ifndef USAGELOG_ITRANSPORTBASE_H
#define USAGELOG_ITRANSPORTBASE_H

#include <string>

// Carries usage records to the usage service. Texts are UTF-8.
class ITransportBase
{
public:
    virtual ~ITransportBase() = default;

    virtual bool Connect(const std::string& appName, const std::string& appVersion) = 0;
    virtual void Disconnect() = 0;
    virtual bool SendTrace(const std::string& traceText) = 0;
    virtual bool SendAction(const std::string& actName, const std::string& actData) = 0;
    virtual bool SendActCount(const std::string& actName, int count) = 0;
    virtual bool SendActionEx(const std::string&, const std::string&) { return true; }
    // Called after each record and each idle wake-up of the worker.
    virtual bool OnRecordSent() { return true; }
    virtual void TimerThread() {}
    virtual void StartTimer() {}
    virtual void StopTimer() {}
    // The sends between the two reach the service's store together; false from EndBatch
    // means none of them was kept.
    virtual void BeginBatch() {}
    virtual bool EndBatch() { return true; }
    // Whether a send can reach the service now.
    virtual bool Available() const { return true; }
    // Registers anew at once when a failed call dropped the service, without waiting for
    // a tick; answers whether a send can reach it now.
    virtual bool Reconnect() { return Available(); }
};

#endif
