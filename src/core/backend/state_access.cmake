# Sources of this area: target_sources(diz_backend PRIVATE ...)
