// Runs a script in WebKit's JavaScript engine (the web process's own, JIT and all) with INPUT set to a
// file's text, now() to a millisecond clock and print() to standard output.
// Usage: run_in_jsc SCRIPT INPUT
#include <jsc/jsc.h>
#include <stdio.h>

static JSCValue* now(gpointer unused) {
  (void)unused;
  return jsc_value_new_number(jsc_context_get_current(), (double)g_get_monotonic_time() / 1000.0);
}

static void print(const char* text) {
  printf("%s\n", text);
  fflush(stdout);
}

int main(int argc, char** argv) {
  gchar *script = NULL, *input = NULL;
  gsize script_length = 0;
  if (argc != 3 || !g_file_get_contents(argv[1], &script, &script_length, NULL) ||
      !g_file_get_contents(argv[2], &input, NULL, NULL)) {
    fprintf(stderr, "usage: %s SCRIPT INPUT\n", argv[0]);
    return 2;
  }
  JSCContext* context = jsc_context_new();
  jsc_context_set_value(context, "now",
                        jsc_value_new_function(context, "now", G_CALLBACK(now), NULL, NULL, JSC_TYPE_VALUE, 0));
  jsc_context_set_value(context, "print",
                        jsc_value_new_function(context, "print", G_CALLBACK(print), NULL, NULL, G_TYPE_NONE, 1,
                                               G_TYPE_STRING));
  jsc_context_set_value(context, "INPUT", jsc_value_new_string(context, input));
  g_object_unref(jsc_context_evaluate(context, script, (gssize)script_length));
  JSCException* exception = jsc_context_get_exception(context);
  if (exception) {
    fprintf(stderr, "%s\n", jsc_exception_report(exception));
    return 1;
  }
  return 0;
}
