#ifndef APP_STKTCPAGEFACTORYREGISTRY_H
#define APP_STKTCPAGEFACTORYREGISTRY_H

#include <map>
#include <memory>

class STKTCFrameIntf;
class STKTCMainFormIntf;

// Makes one kind of page, without parent, for the given main window.
class STKTCPageFactoryIntf
{
public:
    virtual ~STKTCPageFactoryIntf() = default;
    virtual STKTCFrameIntf* createFrame(STKTCMainFormIntf* mainForm) = 0;
};

// The process-wide factories by page number, iterated in ascending number.
class STKTCPageFactoryRegistry
{
public:
    using Factories = std::map<int, std::unique_ptr<STKTCPageFactoryIntf>>;

    static STKTCPageFactoryRegistry& instance();

    // Takes ownership; a number already registered keeps its first factory and
    // the later one is destroyed.
    void registerFactory(int pageNumber, STKTCPageFactoryIntf* factory);
    void clear();
    const Factories& factories() const { return m_factories; }
    STKTCPageFactoryIntf* factory(int pageNumber) const;

private:
    STKTCPageFactoryRegistry() = default;
    Factories m_factories;
};

#endif
