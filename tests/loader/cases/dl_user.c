/* Refers to definitions that no module it needs provides (they come from the global scope). */
extern int local_data;
int local_func(void);
int user_value(void) { return local_func() + local_data; }
