#pragma once

// How the generation's loaders read the accounting database: with statements grouped so that
// each table is read once per section (the run's own way), or with each section's statements one
// by one, the reference the grouped ones must agree with.
enum class FormaCarga { Agrupada, Literal };
