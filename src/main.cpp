#include "ui/app/MainApplication.h"

int main(int argc, char* argv[])
{
    // MainApplication sets what the web engine needs before the Qt application exists.
    quobra::MainApplication application(argc, argv);
    application.Start();
    return application.Run();
}
