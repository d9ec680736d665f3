// replaced by the browser implementation
