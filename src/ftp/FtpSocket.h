#pragma once

#include <curl/curl.h>

// How the FTP session's connections end (libcurl's close-socket callback).
namespace FtpSocket {

// Ends a connection without a reset: says it is done (FIN), takes whatever the server still
// sends (a TLS close_notify, session tickets nobody read on an upload), and closes once the
// server has closed too. Closing with unread bytes would send a reset, and a server that gets
// it while still reading an upload drops the end of it (vsftpd then answers 426).
int closeGracefully(void* clientData, curl_socket_t fd);

} // namespace FtpSocket
