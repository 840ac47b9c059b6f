// Rows at the bounds of every loader of the generation.
