#ifndef APP_STKTCPAGEREGISTRAR_H
#define APP_STKTCPAGEREGISTRAR_H

// Registers the page factories while the program starts (the table page as 0, a
// report page per row of STKTCReportPages.h from 11 on) and clears the registry
// when it ends. Its one object lives in STKTCPageRegistrar.cpp,
// which every program linking the pages compiles in itself, so the linker cannot
// drop it from a static library.
class STKTCPageRegistrar
{
public:
    STKTCPageRegistrar();
    ~STKTCPageRegistrar();
};

#endif
