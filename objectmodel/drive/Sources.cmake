target_sources(pvnbo32 PRIVATE
  drive/CTarget.cpp
)
