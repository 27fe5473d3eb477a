target_sources(dorovev_commands_integration PRIVATE database_commands.cpp database_connection_choice.cpp
                                                    database_backend_choice.cpp odbc_connection.cpp ado_connection.cpp)
# The toolchain's ADO header repeats class names as empty declarations, which g++ accepts
# only as warnings under -fpermissive.
set_source_files_properties(ado_connection.cpp PROPERTIES COMPILE_OPTIONS -fpermissive)
target_link_libraries(dorovev_commands_integration PUBLIC odbc32)
