target_sources(dorovev_commands_net PRIVATE telnet_commands.cpp telnet_session.cpp telnet_protocol.cpp telnet_fields.cpp telnet_text.cpp)
