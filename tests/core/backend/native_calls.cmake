# Tests of this area (vynora_add_test ...)
