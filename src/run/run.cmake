# Running and reporting without widgets: usable from cron with no display. The main window
# sees a run through RunProgress.
target_sources(tarvex_core PRIVATE
  EjecutarBck.h EjecutarBck.cpp
  EnviareMail.h EnviareMail.cpp
  MailAccount.h MailAccount.cpp
  MailMessage.h MailMessage.cpp
  ReportOnlyStart.h ReportOnlyStart.cpp
  RunProgress.h
  RunAttention.h RunAttention.cpp
  ScheduledRun.h ScheduledRun.cpp
  SmtpTransport.h SmtpTransport.cpp)
