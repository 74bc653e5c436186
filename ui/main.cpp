/*
 * Starts the application, creates the main form and returns the event loop's result.
 */
#include "ui/Unit1.h"
#include "ui/platform/application.h"

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
