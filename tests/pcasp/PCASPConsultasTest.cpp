// Version, translation, flag and mask queries of the translation service.
