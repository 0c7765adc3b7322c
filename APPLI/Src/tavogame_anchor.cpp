// Keeps the game library non-empty while its folders are still being filled.
namespace tavo { int g_GameLibraryAnchor = 0; }
