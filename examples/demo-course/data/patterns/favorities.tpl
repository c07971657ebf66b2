prefix=<div class="favs">;
pre_odd_row=<p class="fav odd">;
post_odd_row= <a class="del" href="?delete=" title="Убрать из избранного">убрать</a></p>;
pre_even=<p class="fav even">;
post_even= <a class="del" href="?delete=" title="Убрать из избранного">убрать</a></p>;
postfix=</div>;
empty=<p>Избранное пусто.</p>;
