/* A function and an object that nothing loaded so far defines: with RTLD_LAZY the library loads
   anyway, and a later global load fills them in. */
extern int provided_data;
int provided_func(void);
int lazy_value(void) { return provided_func() + provided_data; }
int *lazy_data_address(void) { return &provided_data; }
