#include "Download.h"
#include "Util.h"

// Exit code 0 when the URL given is marked, 1 when not.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    return XF_IsDownloading(CUtil::UTF8ToT(argv[1])) ? 0 : 1;
}
