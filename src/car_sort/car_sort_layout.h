// The car sort screens' layouts: scenes "CarSort" and "CarSortTutorial".
#pragma once

namespace CarSort {

class GameManagerCarSort;
class Tutorial;

GameManagerCarSort& buildCarSortScene();
Tutorial& buildCarSortTutorialScene();

}  // namespace CarSort
