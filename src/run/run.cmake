# Running and reporting without widgets: usable from cron with no display.
target_sources(tarvex_core PRIVATE
  EnviareMail.h EnviareMail.cpp
  MailAccount.h MailAccount.cpp
  MailMessage.h MailMessage.cpp
  ReportOnlyStart.h ReportOnlyStart.cpp
  SmtpTransport.h SmtpTransport.cpp)
