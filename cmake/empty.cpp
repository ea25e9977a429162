// Keeps a library valid while a folder has no sources yet.
