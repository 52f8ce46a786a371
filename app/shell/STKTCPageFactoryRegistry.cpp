/*
 * Keeps the page factories in one map that owns them; pointers handed out by factory() die with
 * clear().
 */
#include "STKTCPageFactoryRegistry.h"

STKTCPageFactoryRegistry& STKTCPageFactoryRegistry::instance()
{
    static STKTCPageFactoryRegistry registry;
    return registry;
}

void STKTCPageFactoryRegistry::registerFactory(int pageNumber, STKTCPageFactoryIntf* factory)
{
    // Owned before the test, so a refused duplicate is deleted on return; null registers nothing.
    std::unique_ptr<STKTCPageFactoryIntf> owned(factory);
    if (owned && m_factories.find(pageNumber) == m_factories.end())
        m_factories.emplace(pageNumber, std::move(owned));
}

void STKTCPageFactoryRegistry::clear()
{
    m_factories.clear();
}

STKTCPageFactoryIntf* STKTCPageFactoryRegistry::factory(int pageNumber) const
{
    const auto it = m_factories.find(pageNumber);
    return it == m_factories.end() ? nullptr : it->second.get();
}
