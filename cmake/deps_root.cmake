# Where scripts/deps keeps what it builds: $DOROVEV_DEPS, by default ~/.cache/dorovev/deps (or
# under $XDG_CACHE_HOME), one folder a target.
if(DEFINED ENV{DOROVEV_DEPS})
  set(DOROVEV_DEPS_ROOT "$ENV{DOROVEV_DEPS}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(DOROVEV_DEPS_ROOT "$ENV{XDG_CACHE_HOME}/dorovev/deps")
else()
  set(DOROVEV_DEPS_ROOT "$ENV{HOME}/.cache/dorovev/deps")
endif()
