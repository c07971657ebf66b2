prefix=<!DOCTYPE html><html lang="ru"><head><meta charset="windows-1251"><link rel="stylesheet" href="style.css"></head><body><div class="top"><div class="course"><a href="index.html">Русский язык: части речи</a></div></div><div class="page"><h1>Результаты поиска</h1><table class="results">;
pre_odd_row=<tr class="odd"><td>;
post_odd_row=</td></tr>;
pre_even=<tr class="even"><td>;
post_even=</td></tr>;
middle=</td><td class="where">страница курса;
postfix=</table><p><a href="index.html">На главную страницу</a></p></div></body></html>;
empty=<!DOCTYPE html><html lang="ru"><head><meta charset="windows-1251"><link rel="stylesheet" href="style.css"></head><body><div class="page"><h1>Результаты поиска</h1><p>Ничего не найдено. Попробуйте другое слово или его часть.</p><p><a href="index.html">На главную страницу</a></p></div></body></html>;
