/* The mutated library's dependency, which needs that library in turn. */
extern int mut_base(void);

int mut_dep_value(void) { return mut_base(); }
