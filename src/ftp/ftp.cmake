target_sources(tarvex_core PRIVATE
  cDirItem.h
  cDirList.h cDirList.cpp
  cFTP.h cFTP.cpp
  FtpListParser.h FtpListParser.cpp
  modFTP.h modFTP.cpp)

# The ftp.exe stand-in of the command interpreter, on the same transport.
target_sources(tarvex_core PRIVATE
  FtpExeCommand.h FtpExeCommand.cpp)
