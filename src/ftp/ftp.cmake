target_sources(tarvex_core PRIVATE
  cDirItem.h
  cDirList.h cDirList.cpp
  cFTP.h cFTP.cpp
  FtpCertificateCheck.h FtpCertificateCheck.cpp
  FtpListParser.h FtpListParser.cpp
  FtpTrust.h FtpTrust.cpp
  modFTP.h modFTP.cpp)

# The certificate check works inside libcurl's OpenSSL handshake.
# GLOBAL: the library is linked from src/, where the targets must be seen too.
find_package(OpenSSL REQUIRED GLOBAL)
target_link_libraries(tarvex_core PRIVATE OpenSSL::SSL OpenSSL::Crypto)

# The ftp.exe stand-in of the command interpreter, on the same transport.
target_sources(tarvex_core PRIVATE
  FtpExeCommand.h FtpExeCommand.cpp)
