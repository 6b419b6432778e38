#include "ui/app/MainApplication.h"

int main(int argc, char* argv[])
{
    quobra::MainApplication application(argc, argv);
    application.Start();
    return application.Run();
}
