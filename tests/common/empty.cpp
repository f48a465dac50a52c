// Keeps the helper library non-empty before any shared fixture exists.
