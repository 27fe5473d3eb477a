# The FTP commands on libcurl and OpenSSL; the libcurl loop and the status window are in CMakeLists.txt.
target_sources(dorovev_commands_net PRIVATE ftp_commands.cpp ftp_fields.cpp ftp_session.cpp)
target_link_libraries(dorovev_commands_net PUBLIC dorovev::curl)
