#pragma once

#include <string>

#include "app/AppSettings.h"

namespace oxt {

class LinkContext;
class LoginController;

// The start-up and the end of the program around the login dialog and the main window:
//   Begin()     settings read, program folder set, system checked (false: show Error() and end);
//   (the login dialog runs with Settings())
//   TakeLogin() the login's choices go into the link context (false: the program ends);
//   (the main window runs)
//   End()       the settings of this run are written back.
class Application {
  public:
    explicit Application(LinkContext& context) : m_context(context) {}

    bool Begin();
    const std::string& Error() const { return m_error; }
    const AppSettings& Settings() const { return m_settings; }

    bool TakeLogin(const LoginController& login);

    void End() const;

  private:
    LinkContext& m_context;
    AppSettings m_settings;
    std::string m_error;
};

}  // namespace oxt
