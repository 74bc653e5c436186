// The application object: starts Qt, owns the forms, runs the event loop
// and shows the errors that escape a button's action.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

#include "ui/platform/form.h"

namespace platform {

class TApplication {
public:
    // Uses the QApplication that exists, else makes one from the arguments,
    // with Qt's own high-DPI scaling off: one unit of a form's geometry is
    // one pixel on the screen at every resolution.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    // Makes a form and keeps it until the application ends; the first form
    // made becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        if (mainForm_ == nullptr) mainForm_ = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form and handles events until it is closed.
    int Run();

    // Derived from the program file's name; never set.
    QString Title() const;

    // A modal box with a stop icon, one OK button, the error's message and
    // the title as caption. Returns when the user closes it.
    void ShowException(const std::exception& error);

private:
    std::unique_ptr<QApplication> ownQt_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

// The one application object, set while it exists.
extern TApplication* Application;

}  // namespace platform
