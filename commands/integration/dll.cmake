# DLL calls through libffi; the field rules and the imported-call rule are portable.
target_sources(dorovev_commands_integration PRIVATE dll_commands.cpp dll_call.cpp dll_arguments.cpp dll_guard.cpp
                                                    dll_modules.cpp dll_imports.cpp dll_fields.cpp dll_import_rule.cpp)
target_link_libraries(dorovev_commands_integration PUBLIC dorovev::ffi)
