// Resource-purpose filters of the translation service.
