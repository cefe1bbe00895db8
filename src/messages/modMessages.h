#pragma once

class cApplication;

// The internal messages in the program: the message manager, created at
// start-up, its watch started at every login and stopped at the logout, the
// popup's click and the function code "MsgMng".
namespace modMessages {

void Attach(cApplication& app);

} // namespace modMessages
