# HTTPRequest> on libcurl and OpenSSL.
target_sources(dorovev_commands_net PRIVATE http_commands.cpp http_fields.cpp http_transfer.cpp)
target_link_libraries(dorovev_commands_net PUBLIC dorovev::curl)
