#include "ui/app/MainApplication.h"

int main(int argc, char* argv[])
{
    // The web engine shares its OpenGL contexts; it must be told before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quobra::MainApplication application(argc, argv);
    application.Start();
    return application.Run();
}
