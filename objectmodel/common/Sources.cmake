target_sources(pvnbo32 PRIVATE
  common/CLibraryFrame.cpp
  common/CErrorStorage.cpp
  common/CStringTokenizer.cpp
)
