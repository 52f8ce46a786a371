#ifndef APP_STKTCPAGEREGISTRAR_H
#define APP_STKTCPAGEREGISTRAR_H

// Registers the eleven page factories (0, 11 ... 20) while the program starts and
// clears the registry when it ends. Its one object lives in STKTCPageRegistrar.cpp,
// which every program linking the pages compiles in itself, so the linker cannot
// drop it from a static library.
class STKTCPageRegistrar
{
public:
    STKTCPageRegistrar();
    ~STKTCPageRegistrar();
};

#endif
