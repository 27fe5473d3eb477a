# SMTPSendMail> and RetrievePOP3> on libcurl, with mimetic to split retrieved messages.
target_sources(dorovev_commands_net PRIVATE mail_commands.cpp mail_retrieve.cpp mail_fields.cpp mail_replies.cpp
                                            mail_smtp.cpp mail_pop3.cpp mail_message_parts.cpp mail_tls.cpp
                                            mail_reply_lines.cpp)
target_link_libraries(dorovev_commands_net PUBLIC dorovev::mimetic)
