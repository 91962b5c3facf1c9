// Keeps header-only modules linkable.
